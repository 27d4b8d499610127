#pragma once

/** Whether the X display that JUCE's windows use offers GLX and a frame-buffer configuration with
    the given sizes (bits). JUCE's Linux OpenGL context does not check this and crashes on its
    render thread without one, so the editor asks first. Opens a connection of its own for the
    question (about a millisecond on a local server). */
bool displayOffersGlxConfiguration(int colourBits, int alphaBits, int depthBits, int stencilBits);

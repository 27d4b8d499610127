#pragma once

/** Whether the display that JUCE's windows use can give an OpenGL context with a frame buffer of
    the given sizes (bits). JUCE's Linux OpenGL context does not check for GLX and crashes on its
    render thread without it, so the editor asks first. One implementation per windowing system:
    OpenGLSupportX11.cpp and OpenGLSupportWindows.cpp. */
bool displayOffersOpenGLConfiguration(int colourBits, int alphaBits, int depthBits, int stencilBits);

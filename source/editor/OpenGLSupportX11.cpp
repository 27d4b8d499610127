#include "OpenGLSupport.h"

#include <cstdlib>

// Xlib's macros (None, Bool, Status, ...) clash with JUCE's names; no JUCE header comes here.
#include <GL/glx.h>
#include <X11/Xlib.h>

bool displayOffersOpenGLConfiguration(int colourBits, int alphaBits, int depthBits, int stencilBits)
{
    // The display JUCE opens: $DISPLAY, else ":0.0".
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(name != nullptr && *name != '\0' ? name : ":0.0");
    if (display == nullptr)
        return false;

    auto found = false;
    int errorBase = 0, eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase))
    {
        // What JUCE asks for when it builds its context, without the optional multisampling.
        // clang-format off
        const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER, True,
                                  GLX_RED_SIZE, colourBits,
                                  GLX_GREEN_SIZE, colourBits,
                                  GLX_BLUE_SIZE, colourBits,
                                  GLX_ALPHA_SIZE, alphaBits,
                                  GLX_DEPTH_SIZE, depthBits,
                                  GLX_STENCIL_SIZE, stencilBits,
                                  None};
        // clang-format on
        int numConfigs = 0;
        if (auto* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &numConfigs))
        {
            found = numConfigs > 0;
            XFree(configs);
        }
    }

    XCloseDisplay(display);
    return found;
}

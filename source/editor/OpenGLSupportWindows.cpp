#include "OpenGLSupport.h"

bool displayOffersOpenGLConfiguration(int, int, int, int)
{
    // Every Windows display has an OpenGL implementation, Windows' own 1.1 one at least; the
    // editor goes back to painting without OpenGL when the context it gets is older than 3.2.
    return true;
}

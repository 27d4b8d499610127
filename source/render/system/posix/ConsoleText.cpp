#include "ConsoleText.h"

namespace console_text
{
void install() {}
} // namespace console_text

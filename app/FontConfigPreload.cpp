#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// FcInit loads the configuration once for the whole process and does nothing when it is loaded;
// a second caller while it runs only repeats the work.
FontConfigPreload::FontConfigPreload() : m_thread([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload()
{
    if (m_thread.joinable())
        m_thread.join();
}

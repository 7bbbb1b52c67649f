#pragma once
// The first text that a program measures makes the font library read its whole configuration
// (many XML files) and its font caches, a large part of the time before the first window appears.
// Started at the very beginning of the program, that reading runs on a thread of its own while
// the program connects to the display and opens its database; the font library keeps the result
// for the program, which then finds it ready. The same thread asks the library for the desktop's
// Chinese face. Nothing of Qt is used on the thread.
#include <string>
#include <thread>

class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();  // waits for the reading to end
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // The family of the face the desktop draws simplified Chinese in (UTF-8), or empty when no
    // installed face covers it. Waits for the reading to end.
    const std::string& ChineseFamily();

private:
    void wait();

    std::string m_chinese;
    std::thread m_thread;
};

#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

namespace {

// The face the font library picks for sans-serif text in simplified Chinese, when it covers the
// language (without a Chinese face it names a Latin one).
std::string matchChinese()
{
    std::string family;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pattern)
        return family;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return family;
    FcLangSet* languages = nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch
        && FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual
        && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
    return family;
}

}  // namespace

// FcInit loads the configuration once for the whole process and does nothing when it is loaded;
// a second caller while it runs only repeats the work.
FontConfigPreload::FontConfigPreload()
    : m_thread([this] {
          FcInit();
          m_chinese = matchChinese();
      })
{
}

FontConfigPreload::~FontConfigPreload() { wait(); }

const std::string& FontConfigPreload::ChineseFamily()
{
    wait();
    return m_chinese;
}

void FontConfigPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

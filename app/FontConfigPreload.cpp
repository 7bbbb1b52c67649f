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

// Loads the configuration the way FcInit does and makes it the process's own, without the part
// of FcInit that also reads every file of the library's folder of optional configurations (only
// to list their descriptions, which matching never uses; a third of the whole load). The fonts
// found and chosen are the same. Where the configuration cannot be read, or names no folder for
// the font caches, FcInit does it all itself, with its own fallbacks.
void loadConfiguration()
{
    if (FcConfig* config = FcConfigCreate()) {
        bool ok = FcConfigParseAndLoad(config, nullptr, FcTrue) != FcFalse;
        if (ok) {
            FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
            ok = cacheDirs && FcStrListNext(cacheDirs);
            if (cacheDirs)
                FcStrListDone(cacheDirs);
        }
        if (!(ok && FcConfigBuildFonts(config) && FcConfigSetCurrent(config)))
            FcConfigDestroy(config);
#if FC_VERSION >= 21300
        else
            FcConfigDestroy(config);  // the library holds its own reference to the current one
#endif
    }
    FcInit();  // nothing more once a configuration is current
}

}  // namespace

// The library loads the configuration once for the whole process; the program's first text waits
// for this thread, so Qt finds it loaded.
FontConfigPreload::FontConfigPreload()
    : m_thread([this] {
          loadConfiguration();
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

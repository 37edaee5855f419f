/*
 * Looks up translated texts in a gettext catalogue and fills printf-like formats with typed
 * arguments. The catalogue is bound once, before main(), by a function-local static that also
 * appends English to the LANGUAGE list and prepares a UTF-8 messages locale. localizedString()
 * switches the calling thread to that locale only when its own messages locale is "C" or "POSIX",
 * calls dgettext, and switches back. formatArgs() scans the format, parses each placeholder into a
 * Spec, picks an argument by position or in order, and renders text itself while numbers go
 * through snprintf with a C type chosen from the argument.
 */
#include "platform/foundation/Localization.h"

#include <langinfo.h>
#include <libintl.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace foundation {

namespace {

// The gettext text domain: bindtextdomain and dgettext both use it, so the catalogue file in the
// locale folder must carry this name.
constexpr const char* kDomain = "twinklenook";

// What binding produced; `bound` stays false when no locale folder exists, and then every lookup
// answers its key.
struct Catalogue {
    bool bound = false;
    // glibc ignores message catalogues entirely in the "C" locale, which is what a process has
    // until it calls setlocale() and what tests and services run in. Lookups made in that state
    // use this UTF-8 locale instead, so the catalogue and the LANGUAGE list apply.
    locale_t utf8 = static_cast<locale_t>(0);
};

// English is the language every text is written in, so it closes the list of languages tried:
// a language without a catalogue falls back to English instead of to the bare key.
void addEnglishFallback() {
    std::string languages;
    // A non-empty LANGUAGE is used as it stands; otherwise the first non-empty of LC_ALL,
    // LC_MESSAGES and LANG decides, in that order.
    if (const char* value = std::getenv("LANGUAGE"); value && *value) {
        languages = value;
    } else {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (!value || !*value) continue;
            std::string locale = value;
            // The codeset and modifier are cut off, so "de_DE.UTF-8" gives "de_DE" and "C.UTF-8"
            // gives "C".
            locale = locale.substr(0, locale.find_first_of(".@"));
            if (locale != "C" && locale != "POSIX") languages = locale;
            // The search stops at the first variable that is set, even when it named "C" or
            // "POSIX"; languages then stays empty.
            break;
        }
    }
    // Colons on both sides make ":en:" match only a whole entry: "de:en_GB" becomes ":de:en_GB:",
    // which has no match, so LANGUAGE is set to "de:en_GB:en"; an empty list becomes just "en".
    const std::string padded = ":" + languages + ":";
    if (padded.find(":en:") != std::string::npos) return;
    languages = languages.empty() ? "en" : languages + ":en";
    ::setenv("LANGUAGE", languages.c_str(), 1);
}

// The static lambda runs once, on the first call, and C++ makes that first initialization
// thread-safe; every later call answers the same Catalogue.
const Catalogue& catalogue() {
    static const Catalogue instance = [] {
        Catalogue result;
        const std::string& folder = Bundle::mainBundle().localeDirectory();
        // An empty folder means no catalogue: nothing is bound, LANGUAGE is left alone and `bound`
        // stays false.
        if (folder.empty()) {
            logWarning("localization", "no message catalogue found; texts are shown by their keys");
            return result;
        }
        ::bindtextdomain(kDomain, folder.c_str());
        ::bind_textdomain_codeset(kDomain, "UTF-8");
        addEnglishFallback();
        // newlocale answers a zero locale on failure; `utf8` then stays zero and localizedString
        // never switches locales.
        result.utf8 = ::newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(0));
        result.bound = true;
        return result;
    }();
    return instance;
}

// Set up before main(): adding the English fallback changes the environment, which is only safe
// while no other thread can be reading it.
[[maybe_unused]] const bool gCatalogueReady = (catalogue(), true);

// uselocale with a zero argument only queries the thread's locale. A thread on the global locale
// is asked through setlocale, any other through glibc's locale-name query, and a name that cannot
// be read counts as plain.
bool messagesLocaleIsPlain() {
    const locale_t current = ::uselocale(static_cast<locale_t>(0));
    const char* name = current == LC_GLOBAL_LOCALE ? std::setlocale(LC_MESSAGES, nullptr)
                                                   : ::nl_langinfo_l(_NL_LOCALE_NAME(LC_MESSAGES), current);
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

std::string localizedString(std::string_view key) {
    const std::string text(key);
    // An empty key would answer the catalogue's header.
    if (text.empty()) return text;
    const Catalogue& messages = catalogue();
    if (!messages.bound) return text;
    // The thread-local locale is swapped only around the lookup and then restored, so the caller's
    // other locale-dependent calls on this thread are not affected.
    locale_t previous = static_cast<locale_t>(0);
    const bool switchLocale = messages.utf8 != static_cast<locale_t>(0) && messagesLocaleIsPlain();
    if (switchLocale) previous = ::uselocale(messages.utf8);
    // dgettext answers the key itself when the catalogue has no entry for it.
    std::string result = ::dgettext(kDomain, text.c_str());
    if (switchLocale) ::uselocale(previous);
    return result;
}

namespace {

// One placeholder's parts as written, kept as text so a printf pattern can be rebuilt from them.
struct Spec {
    std::string flags;
    std::string width;
    std::string precision;
    std::string length;
    char conversion = 0;
};

// The written length modifier is dropped and replaced by one matching the C type actually passed:
// "%5.2f" with the integer 3 becomes "%5.2f" with 3.0, giving " 3.00"; "%x" with -1 becomes
// "%llx", giving "ffffffffffffffff"; d, i and any other conversion become "%lld". A text argument
// matches no branch and prints as 0.
std::string formatNumber(const Spec& spec, const FormatArg& arg) {
    const auto& value = arg.value();
    const char conversion = spec.conversion;
    const bool floating = conversion == 'f' || conversion == 'F' || conversion == 'e' || conversion == 'E' ||
                          conversion == 'g' || conversion == 'G';
    // The argument decides the C type; the conversion only its look.
    std::string pattern =
        "%" + spec.flags + spec.width + (spec.precision.empty() ? "" : "." + spec.precision);
    // The parser keeps widths to three digits and precisions to two, and snprintf truncates
    // anything that would not fit.
    char buffer[1024];
    if (floating) {
        double number = 0;
        if (const auto* d = std::get_if<double>(&value))
            number = *d;
        else if (const auto* i = std::get_if<std::int64_t>(&value))
            number = static_cast<double>(*i);
        else if (const auto* u = std::get_if<std::uint64_t>(&value))
            number = static_cast<double>(*u);
        pattern += conversion;
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
        return buffer;
    }
    const bool isUnsigned = conversion == 'u' || conversion == 'x' || conversion == 'X' || conversion == 'o';
    if (isUnsigned) {
        unsigned long long number = 0;
        if (const auto* u = std::get_if<std::uint64_t>(&value))
            number = *u;
        else if (const auto* i = std::get_if<std::int64_t>(&value))
            number = static_cast<unsigned long long>(*i);
        else if (const auto* d = std::get_if<double>(&value))
            number = static_cast<unsigned long long>(*d);
        pattern += "ll";
        pattern += conversion;
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
        return buffer;
    }
    long long number = 0;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        number = *i;
    else if (const auto* u = std::get_if<std::uint64_t>(&value))
        number = static_cast<long long>(*u);
    else if (const auto* d = std::get_if<double>(&value))
        number = static_cast<long long>(*d);
    pattern += "lld";
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
    return buffer;
}

// Text goes in as it is, integers through to_string and doubles through "%g", so 2.5 gives "2.5"
// and 1e20 gives "1e+20".
std::string asText(const FormatArg& arg) {
    const auto& value = arg.value();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&value)) return std::to_string(*u);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(value));
    return buffer;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string formatArgs(std::string_view format, std::initializer_list<FormatArg> argList) {
    const FormatArg* args = argList.begin();
    const size_t count = argList.size();
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t nextArg = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // The '%' position is kept so an unknown or unmatched placeholder can be copied out
        // exactly as written.
        const size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Optional position "n$".
        size_t position = 0;
        size_t j = i;
        while (j < format.size() && isDigit(format[j])) ++j;
        // Digits count as a position only when a '$' follows; otherwise `i` is unchanged and the
        // same digits are read again as a width. "%2$@" takes the second argument.
        if (j > i && j < format.size() && format[j] == '$') {
            position = std::stoul(std::string(format.substr(i, j - i)));
            i = j + 1;
        }
        Spec spec;
        // Widths and precisions are bounded so a format cannot ask for a huge buffer.
        while (i < format.size() && std::strchr("-+ #0", format[i])) spec.flags += format[i++];
        while (i < format.size() && isDigit(format[i]) && spec.width.size() < 3) spec.width += format[i++];
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && isDigit(format[i]) && spec.precision.size() < 2)
                spec.precision += format[i++];
            // A '.' with no digits after it means precision 0, as in printf.
            if (spec.precision.empty()) spec.precision = "0";
        }
        while (i < format.size() && std::strchr("hlqzjt", format[i])) spec.length += format[i++];
        // The characters read so far are copied and scanning resumes at the character that stopped
        // the parse, so "%5k" gives "%5" followed by the text "k".
        if (i >= format.size() || !std::strchr("@sdiuxXofFeEgGc", format[i])) {
            // Not a placeholder we know: keep the text as written.
            out.append(format.substr(start, i - start));
            continue;
        }
        spec.conversion = format[i++];
        // Positional placeholders do not advance the running index, so "%2$@ %@" uses the second
        // argument and then the first; "%0$" leaves position at 0 and takes the next argument in
        // order.
        const size_t index = position > 0 ? position - 1 : nextArg++;
        // The running index has already moved, so a missing argument is not retried by the next
        // placeholder.
        if (index >= count) {
            out.append(format.substr(start, i - start));
            continue;
        }
        const FormatArg& arg = args[index];
        if (spec.conversion == '@' || spec.conversion == 's') {
            std::string text = asText(arg);
            // Precision and width count bytes: "%-5.2@" with "abc" gives "ab" followed by three
            // spaces.
            if (!spec.precision.empty()) text = text.substr(0, std::stoul(spec.precision));
            const size_t width = spec.width.empty() ? 0 : std::stoul(spec.width);
            if (text.size() < width) {
                const std::string pad(width - text.size(), ' ');
                text = spec.flags.find('-') != std::string::npos ? text + pad : pad + text;
            }
            out += text;
        } else if (spec.conversion == 'c') {
            // Only a signed integer from 1 to 127 becomes one character; anything else is written
            // as text, so 65 gives "A" and 200 gives "200".
            const auto* i64 = std::get_if<std::int64_t>(&arg.value());
            if (i64 && *i64 > 0 && *i64 < 128)
                out += static_cast<char>(*i64);
            else
                out += asText(arg);
        } else {
            out += formatNumber(spec, arg);
        }
    }
    return out;
}

}  // namespace foundation

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace foundation {

// The text of `key` in the application's message catalogue (English is the fallback language);
// a key with no entry answers the key itself.
std::string localizedString(std::string_view key);

// One argument of format(): text, a signed or unsigned integer, or a floating-point number.
class FormatArg {
public:
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    template <std::signed_integral T>
    FormatArg(T number) : value_(static_cast<std::int64_t>(number)) {}
    template <std::unsigned_integral T>
    FormatArg(T number) : value_(static_cast<std::uint64_t>(number)) {}
    FormatArg(bool) = delete;
    FormatArg(double number) : value_(number) {}
    FormatArg(float number) : value_(static_cast<double>(number)) {}

    const std::variant<std::string, std::int64_t, std::uint64_t, double>& value() const { return value_; }

private:
    std::variant<std::string, std::int64_t, std::uint64_t, double> value_;
};

// Fills a format such as "%@ Feedback" or "%u Photos". Understood: %@ and %s (text), %d %i %u
// %ld %lu %lld %llu %zu (integers), %f %e %g with width, flags and precision, %x, %%, and
// positions (%1$@). Only `format` is read as a format: arguments go in as they are, so outside
// text holding "%@" or "%s" stays literal. A placeholder without an argument is left as written.
std::string formatArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
    return formatArgs(fmt, {FormatArg(args)...});
}

}  // namespace foundation

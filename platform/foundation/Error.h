#pragma once

#include <memory>
#include <string>

namespace foundation {

// A failure as it travels to a caller: where it came from, a code, and a sentence for the user.
class Error {
public:
    Error(std::string domain, int code, std::string description)
        : domain_(std::move(domain)), code_(code), description_(std::move(description)) {}

    const std::string& domain() const { return domain_; }
    int code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

private:
    std::string domain_;
    int code_ = 0;
    std::string description_;
};

// Completion callbacks carry an optional error; nullptr means success.
using ErrorPtr = std::shared_ptr<const Error>;

inline ErrorPtr makeError(std::string domain, int code, std::string description) {
    return std::make_shared<const Error>(std::move(domain), code, std::move(description));
}

}  // namespace foundation

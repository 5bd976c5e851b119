#pragma once
// Switches the calling thread (only) to a UTF-8 character locale for the scope, for
// libraries that convert names through the current locale.

namespace platform {

class ScopedUtf8Locale {
public:
    ScopedUtf8Locale();
    ~ScopedUtf8Locale();
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    void* utf8_ = nullptr;     // the thread's UTF-8 locale, none when it cannot be made
    void* previous_ = nullptr; // the locale to go back to
};

} // namespace platform

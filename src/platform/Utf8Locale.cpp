/*
 * Creates an LC_CTYPE locale named "C.UTF-8" and installs it for the calling thread with
 * uselocale, keeping the thread's previous locale. The destructor restores that locale and frees
 * the new one. If the locale cannot be created, neither the constructor nor the destructor changes
 * anything.
 */
#include "platform/Utf8Locale.h"

#include <locale.h>

namespace platform {

ScopedUtf8Locale::ScopedUtf8Locale()
{
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return;
    utf8_ = utf8;
    previous_ = uselocale(utf8);
}

ScopedUtf8Locale::~ScopedUtf8Locale()
{
    if (!utf8_) return;
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(utf8_));
}

} // namespace platform

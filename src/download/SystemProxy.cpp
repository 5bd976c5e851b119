/*
 * Asks libproxy for the proxies of one URL and returns the first that is not direct; the factory
 * and the returned list are freed by their deleters on every return path.
 */
#include "download/SystemProxy.h"

#include <proxy.h>

#include <memory>

namespace Download {

namespace {

struct FactoryDeleter {
    void operator()(pxProxyFactory* factory) const { px_proxy_factory_free(factory); }
};
struct ProxiesDeleter {
    void operator()(char** proxies) const { px_proxy_factory_free_proxies(proxies); }
};

} // namespace

std::string SystemProxyFor(const std::string& url)
{
    std::unique_ptr<pxProxyFactory, FactoryDeleter> factory(px_proxy_factory_new());
    if (!factory) return {};
    std::unique_ptr<char*, ProxiesDeleter> proxies(px_proxy_factory_get_proxies(factory.get(), url.c_str()));
    if (!proxies) return {};
    for (char** proxy = proxies.get(); *proxy; ++proxy) {
        const std::string candidate = *proxy;
        if (candidate != "direct://") return candidate;
    }
    return {};
}

} // namespace Download

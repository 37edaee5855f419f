#pragma once

#include "platform/foundation/Error.h"

namespace services {

class WebView;

// What a web view tells its owner about loads, on the main thread. A load that a newer one replaced
// before it finished is cancelled, not failed: it is reported by neither call.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    // The error's description is the engine's own message.
    virtual void webViewDidFailLoadWithError(WebView& /*webView*/, const foundation::ErrorPtr& /*error*/) {}
};

}  // namespace services

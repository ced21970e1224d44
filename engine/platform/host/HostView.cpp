/*
 * Puts one interface over two kinds of surface, forwarding each call to whichever was created. A
 * factory sets either the off-screen context or the window, never both, and the other methods
 * choose by testing the window pointer. A failed creation returns null before any view exists.
 */
#include "engine/platform/host/HostView.h"

#include "engine/platform/host/EglContext.h"

std::unique_ptr<HostView> HostView::createHeadless(int width, int height, bool es2Only, std::string* error)
{
    auto context
        = EglContext::createSurfaceless(es2Only ? EglContext::Version::Es2Only : EglContext::Version::Es3OrEs2, error);
    if (context == nullptr)
        return nullptr;
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<HostView> view(new HostView());
    view->kind_ = Kind::Headless;
    view->context_ = std::move(context);
    view->width_ = width;
    view->height_ = height;
    return view;
}

std::unique_ptr<HostView> HostView::createWindow(
    const std::string& title, int width, int height, bool es2Only, std::string* error)
{
    auto window = SdlWindow::create(title, width, height, es2Only, error);
    if (window == nullptr)
        return nullptr;
    std::unique_ptr<HostView> view(new HostView());
    view->kind_ = Kind::Window;
    // The window's context was made current on the creating thread; the graphics lock
    // claims it from now on.
    window->release();
    view->window_ = std::move(window);
    return view;
}

// Defined here because the header only forward-declares EglContext, and deleting it through
// unique_ptr needs the full type.
HostView::~HostView() = default;

int HostView::majorVersion() const
{
    return window_ != nullptr ? window_->majorVersion() : context_->majorVersion();
}

int HostView::width() const
{
    // A window is asked for its size on each call; the stored size serves the off-screen view
    // alone and stays zero for a window.
    return window_ != nullptr ? window_->drawableWidth() : width_;
}

int HostView::height() const
{
    return window_ != nullptr ? window_->drawableHeight() : height_;
}

void HostView::resize(int width, int height)
{
    // A zero or negative size is ignored and the old one kept.
    if (width <= 0 || height <= 0)
        return;
    if (window_ != nullptr) {
        window_->resize(width, height);
        return;
    }
    width_ = width;
    height_ = height;
}

bool HostView::makeCurrent()
{
    return window_ != nullptr ? window_->makeCurrent() : context_->makeCurrent();
}

void HostView::release()
{
    if (window_ != nullptr)
        window_->release();
    else
        context_->release();
}

void HostView::present()
{
    if (window_ != nullptr)
        window_->swapBuffers();
}

bool HostView::pumpEvents(const std::function<void(const InputSample&)>& onInput)
{
    // With no window there is nothing to close, so a loop driven by this result keeps running.
    return window_ != nullptr ? window_->pumpEvents(onInput) : true;
}

void HostView::startTextInput(int x, int y, int width, int height)
{
    if (window_ != nullptr)
        window_->startTextInput(x, y, width, height);
}

void HostView::stopTextInput()
{
    if (window_ != nullptr)
        window_->stopTextInput();
}

// Window: a UI window in the part the application shell reads: whether it is open.
#pragma once

#include "engine/display/DisplayObject.h"

class Window : public DisplayObject {
public:
    Window();
    ~Window() override;

    virtual bool isOpen() const;
    virtual void open();
    virtual void close();

private:
    bool open_ = false;
};

// Test support: an ordered log of the GL calls made while it is installed, each as the
// function's name followed by its arguments (GL types stay out of this header).
#pragma once

#include <string>
#include <vector>

// Replaces the entries of the GL table by recording forwarders; the destructor restores
// the table. At most one at a time.
class GlCallLog {
public:
    GlCallLog();
    ~GlCallLog();
    GlCallLog(const GlCallLog&) = delete;
    GlCallLog& operator=(const GlCallLog&) = delete;

    // "glViewport 0 0 32 32", in call order.
    const std::vector<std::string>& lines() const;
    void clear();
};

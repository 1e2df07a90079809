#pragma once

#include <QPointer>

#include <utility>

namespace nemi {

// A widget that its maker deletes, unless the parent it was put into has
// deleted it first (an overlay window closing before the cat is detached).
template <typename Widget>
class OwnedWidget {
public:
    OwnedWidget() = default;
    explicit OwnedWidget(Widget* widget)
        : m_widget(widget)
    {
    }
    OwnedWidget(OwnedWidget&& other) noexcept
        : m_widget(std::exchange(other.m_widget, nullptr))
    {
    }
    OwnedWidget& operator=(OwnedWidget&& other) noexcept
    {
        if (this != &other) {
            reset(other.m_widget.data());
            other.m_widget = nullptr;
        }
        return *this;
    }
    ~OwnedWidget() { delete m_widget.data(); }

    Widget* get() const { return m_widget.data(); }
    Widget* operator->() const { return m_widget.data(); }
    explicit operator bool() const { return !m_widget.isNull(); }

    void reset(Widget* widget = nullptr)
    {
        delete m_widget.data();
        m_widget = widget;
    }

private:
    QPointer<Widget> m_widget;
};

} // namespace nemi

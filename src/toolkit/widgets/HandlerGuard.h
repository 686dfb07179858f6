#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

namespace toolkit {

// The text of the error box: the message, with a full stop added when its last character comes
// after "." in the character table.
QString errorBoxText(const QString &message);

// Shows `error` in the application's error box, over the active window.
void showErrorBox(const std::exception &error);

// Runs an event handler to its end: what it throws is shown in the error box, a SilentAbort
// ends it quietly, and nothing leaves it. Qt's signal-slot calls must never see an exception.
void runHandler(const std::function<void()> &handler) noexcept;

// Connects `signal` of `sender` to a handler of `receiver` (a member function taking no
// arguments, or any callable taking none), run through runHandler.
template<typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectHandler(Sender *sender, Signal signal, Receiver *receiver,
                                       Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        runHandler([&] {
            if constexpr (std::is_invocable_v<Handler, Receiver *>)
                std::invoke(handler, receiver);
            else
                handler();
        });
    });
}

} // namespace toolkit

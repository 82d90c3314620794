// Answers the next modal dialog the code under test opens, as a user would:
// a timer watches for it and runs the answer once it is up.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <class TDialog = QWidget> class TModalAnswer {
public:
    // answer gets the first modal dialog of class TDialog that shows, or
    // each of the first count such dialogs.
    explicit TModalAnswer(std::function<void(TDialog&)> answer, int count = 1)
        : Answer(std::move(answer)), Left(count) {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || dialog == Last)
                return;
            if (--Left == 0)
                Timer.stop();
            Last = dialog;
            Answered = true;
            Answer(*dialog);
        });
        Timer.start();
    }
    bool WasAnswered() const { return Answered; }

private:
    std::function<void(TDialog&)> Answer;
    QTimer Timer;
    int Left;
    QPointer<QWidget> Last;
    bool Answered = false;
};

// Answers the next modal dialog the code under test opens, as a user would:
// a timer watches for it and runs the answer once it is up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <class TDialog = QWidget> class TModalAnswer {
public:
    // answer gets the first modal dialog of class TDialog that shows.
    explicit TModalAnswer(std::function<void(TDialog&)> answer) : Answer(std::move(answer)) {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            Timer.stop();
            Answered = true;
            Answer(*dialog);
        });
        Timer.start();
    }
    bool WasAnswered() const { return Answered; }

private:
    std::function<void(TDialog&)> Answer;
    QTimer Timer;
    bool Answered = false;
};

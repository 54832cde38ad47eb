#pragma once
// The browser's navigation history: at most ten steps, each the folder left and the folder
// entered, with a position that Back and Forward move.
#include <QString>
#include <functional>
#include <vector>

namespace gs::gui {

struct TLogRec {
    QString Back;    // the folder that was left
    QString Forward; // the folder that was entered
};

class TLog {
public:
    static constexpr int MaxCount = 10;

    // Recording is off while the lock count is negative.
    void BeginLock() { --lock_; }
    void EndLock() { ++lock_; }
    bool Recording() const { return lock_ >= 0; }

    // A change from one folder to another: dropped while recording is off or either is empty.
    void Record(const QString& from, const QString& to);
    void Clear();

    int StepsBack() const { return position_ + 1; }
    int StepsForward() const { return int(records_.size()) - position_ - 1; }
    // The folder n steps back or forward (n from 1); empty when there is no such step.
    QString BackFolder(int n) const;
    QString ForwardFolder(int n) const;
    // Moves n steps and navigates there (through the navigate callback, with recording off).
    void GoBack(int n);
    void GoForward(int n);

    const std::vector<TLogRec>& Records() const { return records_; }
    int Position() const { return position_; }

    std::function<void()> OnChanged;
    std::function<void(const QString& folder)> OnNavigate;

private:
    void Navigate(const QString& folder);

    std::vector<TLogRec> records_;
    int position_ = -1;
    int lock_ = 0;
};

} // namespace gs::gui

/*
 * Keeps the browser's steps in one vector, with position_ as the index of the last step taken, or
 * -1 when there is none. Record appends after position_, while GoBack and GoForward only shift it
 * and pass the folder to OnNavigate.
 */
#include "features/browser/BrowseHistory.h"

#include <algorithm>

namespace gs::gui {

void TLog::Record(const QString& from, const QString& to)
{
    if (!Recording() || from.isEmpty() || to.isEmpty() || from == to)
        return;
    // Drops the steps ahead: with 5 records and position_ 2, three stay and the new one lands at
    // index 3.
    records_.resize(size_t(position_ + 1));
    if (int(records_.size()) >= MaxCount)
        records_.erase(records_.begin());
    records_.push_back({from, to});
    position_ = int(records_.size()) - 1;
    if (OnChanged)
        OnChanged();
}

void TLog::Clear()
{
    records_.clear();
    position_ = -1;
    if (OnChanged)
        OnChanged();
}

QString TLog::BackFolder(int n) const
{
    const int i = position_ - n + 1;
    return n >= 1 && i >= 0 && i < int(records_.size()) ? records_[size_t(i)].Back : QString();
}

QString TLog::ForwardFolder(int n) const
{
    const int i = position_ + n;
    return n >= 1 && i >= 0 && i < int(records_.size()) ? records_[size_t(i)].Forward : QString();
}

void TLog::GoBack(int n)
{
    if (n < 1 || n > StepsBack())
        return;
    // Looked up before position_ moves, since BackFolder counts from it.
    const QString folder = BackFolder(n);
    position_ = std::max(-1, position_ - n);
    Navigate(folder);
}

void TLog::GoForward(int n)
{
    if (n < 1 || n > StepsForward())
        return;
    const QString folder = ForwardFolder(n);
    position_ = std::min(int(records_.size()) - 1, position_ + n);
    Navigate(folder);
}

void TLog::Navigate(const QString& folder)
{
    // A Record call made from inside OnNavigate is dropped, so moving through the history adds no
    // step.
    BeginLock();
    if (OnNavigate)
        OnNavigate(folder);
    EndLock();
    if (OnChanged)
        OnChanged();
}

} // namespace gs::gui

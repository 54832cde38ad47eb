#pragma once
// Running part of a test as a user who owns nothing here, to see what a user without rights
// meets. Run as root, the test switches to a user id no account has; run as anyone else, it keeps
// its own ids (a read-only file of one's own refuses writes just the same).
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gs::test {

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// A user and group id that no account uses.
inline uid_t UnusedUid()
{
    for (uid_t uid = 47000;; ++uid)
        if (!::getpwuid(uid) && !::getgrgid(gid_t(uid)))
            return uid;
}

// The uid a test runs as while it plays the other user (its own when not root).
inline uid_t OtherUid() { return RunningAsRoot() ? UnusedUid() : ::geteuid(); }

// Runs body in a child process as the other user, with no supplementary groups; returns the
// child's exit status (body's result), or -1 when it could not switch or did not end normally.
inline int RunAsOtherUser(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (RunningAsRoot()) {
            const uid_t uid = UnusedUid();
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(uid), gid_t(uid), gid_t(uid)) != 0 ||
                ::setresuid(uid, uid, uid) != 0)
                ::_exit(125);
        }
        int status = 126;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// For code that must stay in this process (a window): the effective user and group become the
// other user's for the life of this object, and root's again after it. Every thread of the
// process changes with it. Does nothing when the test does not run as root.
class EffectiveOtherUser {
public:
    EffectiveOtherUser()
    {
        if (!RunningAsRoot())
            return;
        const uid_t uid = UnusedUid();
        root_ = true;
        switched_ = ::setegid(gid_t(uid)) == 0 && ::seteuid(uid) == 0;
    }
    ~EffectiveOtherUser()
    {
        if (root_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) {
            // Nothing sensible is left to do in a test that cannot get its ids back.
        }
    }
    // False when the switch failed (the test cannot show what it means to).
    bool Switched() const { return switched_ || !root_; }
    EffectiveOtherUser(const EffectiveOtherUser&) = delete;
    EffectiveOtherUser& operator=(const EffectiveOtherUser&) = delete;

private:
    bool root_ = false;
    bool switched_ = false;
};

} // namespace gs::test

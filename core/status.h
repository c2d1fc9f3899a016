#ifndef ZELK_STATUS_H
#define ZELK_STATUS_H

#include <QString>

#include <utility>

// The outcome of an operation that can fail: success, or a failure with its
// reason, in lower case without a final stop so that it can stand behind a
// sentence such as "Cannot write file %1:". The caller must look at it.
class [[nodiscard]] Status
{
public:
    // Success.
    Status() = default;
    static Status failure(QString reason)
    {
        Status status;
        status.m_failed = true;
        status.m_reason = std::move(reason);
        return status;
    }

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    // Why it failed; empty on success.
    const QString &reason() const { return m_reason; }

private:
    bool m_failed = false;
    QString m_reason;
};

#endif

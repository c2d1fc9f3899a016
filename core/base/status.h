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
    // What a caller may do about a failure besides telling it.
    enum class Cause {
        Other,
        // The file was not the version the operation was to replace: another
        // program changed it meanwhile, and nothing was written.
        FileChangedMeanwhile,
    };

    // Success.
    Status() = default;
    static Status failure(QString reason, Cause cause = Cause::Other)
    {
        Status status;
        status.m_failed = true;
        status.m_reason = std::move(reason);
        status.m_cause = cause;
        return status;
    }

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    // Why it failed; empty on success.
    const QString &reason() const { return m_reason; }
    bool fileChangedMeanwhile() const
    {
        return m_failed && m_cause == Cause::FileChangedMeanwhile;
    }

private:
    bool m_failed = false;
    QString m_reason;
    Cause m_cause = Cause::Other;
};

#endif

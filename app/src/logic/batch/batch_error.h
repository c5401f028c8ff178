#pragma once

#include "errors/zq_failure.h"
#include "file_check.h"

#include <QList>

// A run that wrote nothing because files gave no row. As a ZQFailure it is the
// first failing file's failure (what() its English message); failures() holds
// every failing file, in list order.
class BatchError : public ZQFailure {
public:
    explicit BatchError(QList<FileCheck> failures)
        : ZQFailure(*failures.first().failure)
        , m_failures(std::move(failures))
    {
    }

    const QList<FileCheck>& failures() const { return m_failures; }

private:
    QList<FileCheck> m_failures;
};

#pragma once

#include "file_check.h"

#include <QList>

#include <stdexcept>

// A run that wrote nothing because files gave no row. what() is the first failing
// file's message (UTF-8); failures() holds every failing file, in list order.
class BatchError : public std::runtime_error {
public:
    explicit BatchError(QList<FileCheck> failures)
        : std::runtime_error(failures.first().failureMessage().toStdString()), m_failures(std::move(failures))
    {
    }

    const QList<FileCheck>& failures() const { return m_failures; }

private:
    QList<FileCheck> m_failures;
};

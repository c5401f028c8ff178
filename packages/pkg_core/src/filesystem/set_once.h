#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// A field that its initialisation step assigns exactly once. Reading it before the
// assignment, or assigning it twice, is a programming error and throws.
template <typename T>
class SetOnce {
public:
    explicit SetOnce(const char* name) : m_name(name) {}

    void set(T value)
    {
        if (m_value)
            throw std::logic_error(std::string("Field '") + m_name + "' has already been initialized.");
        m_value = std::move(value);
    }

    const T& get() const
    {
        if (!m_value)
            throw std::logic_error(std::string("Field '") + m_name + "' has not been initialized.");
        return *m_value;
    }

private:
    const char* m_name;
    std::optional<T> m_value;
};

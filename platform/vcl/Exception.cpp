/*
 * Holds the exception text in one string that both Message and what read.
 */
#include "platform/vcl/Exception.h"

#include <utility>

Exception::Exception(std::string message) : m_message(std::move(message)) {}

Exception::~Exception() = default;

const std::string& Exception::Message() const noexcept {
    return m_message;
}

void Exception::SetMessage(std::string message) {
    m_message = std::move(message);
}

const char* Exception::what() const noexcept {
    // Points into m_message, so SetMessage or destroying the exception invalidates it.
    return m_message.c_str();
}

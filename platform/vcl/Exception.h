// The class library's base exception: a message text that the application's exception box
// shows. Every exception the layer raises for a class-library caller derives from it.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    ~Exception() override;

    const std::string& Message() const noexcept;
    void SetMessage(std::string message);

    const char* what() const noexcept override;

private:
    std::string m_message;
};

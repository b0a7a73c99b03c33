#pragma once
// The tool's failures. Each carries the exit code it ends the program with:
// 2 for bad usage or bad input (an argument, a gradient file, a scene),
// 1 when the work itself failed (an output that cannot be written). The
// message names what is wrong and where; main prints it after "sombril: ".
#include <stdexcept>
#include <string>

namespace sombril::app {

const int EXIT_WORK_FAILED = 1;
const int EXIT_BAD_INPUT = 2;

class ToolError : public std::runtime_error {
public:
    ToolError(int exitCode, const std::string& message)
        : std::runtime_error(message), code(exitCode)
    {
    }
    int Code() const { return code; }

private:
    int code;
};

inline ToolError BadInput(const std::string& message)
{
    return ToolError(EXIT_BAD_INPUT, message);
}

inline ToolError WorkFailed(const std::string& message)
{
    return ToolError(EXIT_WORK_FAILED, message);
}

} // namespace sombril::app

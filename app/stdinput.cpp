/*
 * Reads standard input whole for options given as "-", and turns each failed read into a BadInput
 * message that names <stdin>.
 */
#include "app/stdinput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/errors.h"
#include "files/boundedread.h"

namespace sombril::app {

std::string InputName(const std::string& path)
{
    return path == "-" ? "<stdin>" : path;
}

std::string ReadStandardInput(size_t most, const std::string& what)
{
    std::string text;
    bool tooLong = false;
    if (!files::ReadWhole(stdin, most, text, tooLong)) {
        if (tooLong)
            throw BadInput("<stdin>: larger than " + files::SizeText(most) + ", more than " +
                           what + " holds; not read further");
        // A failed read may leave errno at 0, whose text would describe no error, so EIO stands
        // in.
        throw BadInput(std::string("<stdin>: cannot read: ") +
                       std::strerror(errno != 0 ? errno : EIO));
    }
    return text;
}

} // namespace sombril::app

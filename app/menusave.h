#pragma once
// The editor's Save Gradient in `sombril editor`, through the tool's one
// writer: the save dialog is answered with a name in a private folder of
// the run, where the map's own Save writes its file; the tool then puts
// those bytes at the name the script gave, by the rules of app/outfile.h,
// before the next event plays (the person saved then). So the file keeps
// what it was (its permission bits, its links, a device stays a device),
// and a save that cannot be put in place fails the run, naming the file.
#include <string>

namespace sombril::app {

class MenuSaves {
public:
    MenuSaves() = default;
    ~MenuSaves(); // the private folder goes, with anything left in it
    MenuSaves(const MenuSaves&) = delete;
    MenuSaves& operator=(const MenuSaves&) = delete;

    // The name to give the save dialog for the script's answer `typed`:
    // the same last part (so the dialog adds the same extension to it) in
    // a fresh folder of its own. An answer with no last part is given as
    // it is, for the dialog to refuse.
    std::string Stand(const std::string& typed);

    // After the dialog chose `chosen` (the staged name, completed by it):
    // the name the person meant, the script's folder with that last part.
    std::string Meant(const std::string& typed, const std::string& chosen) const;

    // Puts what the map saved at `chosen` at `meant`; throws a WorkFailed
    // error naming `meant` when it cannot, or when the map saved nothing.
    void PutInPlace(const std::string& chosen, const std::string& meant);

private:
    std::string folder; // made at the first save
    int serial = 0;
};

// The part of a path after its last separator ('/', and '\' on Windows).
std::string LastPart(const std::string& path);

} // namespace sombril::app

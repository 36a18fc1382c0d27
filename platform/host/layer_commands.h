// layer_commands.h -- session-script commands that the layer above the host carries out
//
// The host reads the script, but some of its commands concern what lives above
// the host (faults, surfaces). The layer registers those here before the host
// is made; the host only hands their words on: to be checked when the script
// is read, and carried out in their turn.
#pragma once

#include <string>
#include <vector>

namespace w32::host {

// The line's words, the command's name first, as written.
using ScriptWords = std::vector<std::string>;

struct LayerCommand {
    const char* name;  // matched without regard to case
    const char* usage; // the command as docs/platform.md's table shows it
    // Lines of this command at the very head of the script are carried out as
    // the host starts, before the program makes its window.
    bool runsAtStart;
    // Empty when the words make a good command, otherwise what is wrong.
    std::string (*check)(const ScriptWords& words);
    // Carries out a line that passed `check`.
    void (*run)(const ScriptWords& words);
};

// The commands the layer carries out, replacing any given before.
void SetLayerCommands(std::vector<LayerCommand> commands);

// The commands the layer carries out, in the order given.
const std::vector<LayerCommand>& LayerCommands();

// The command called `name`, or null.
const LayerCommand* FindLayerCommand(const std::string& name);

} // namespace w32::host

// layer_commands.cpp -- session-script commands that the layer above the host carries out
#include "host/layer_commands.h"

#include <strings.h>

namespace w32::host {
namespace {

std::vector<LayerCommand>& Commands()
{
    static std::vector<LayerCommand> commands;
    return commands;
}

} // namespace

void SetLayerCommands(std::vector<LayerCommand> commands)
{
    Commands() = std::move(commands);
}

const std::vector<LayerCommand>& LayerCommands()
{
    return Commands();
}

const LayerCommand* FindLayerCommand(const std::string& name)
{
    for (const LayerCommand& c : Commands())
        if (strcasecmp(name.c_str(), c.name) == 0) return &c;
    return nullptr;
}

} // namespace w32::host

#pragma once

// Plugs every tool window that exists into the shell's tool opening (Tools::Set_Loader).
void Register_Tool_Loaders();

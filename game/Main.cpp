// Backstreet Rumble: the program's entry point.
#include "engine/app/Application.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) { return engine::Application::Main(argc, argv, game::MakeGameHooks()); }

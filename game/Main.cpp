// Backstreet Rumble: the program's entry point. On Android SDL's activity calls it (SDL_main.h
// renames it SDL_main); on desktop it is the process's main.
#include <SDL2/SDL_main.h>

#include "engine/app/Application.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) { return engine::Application::Main(argc, argv, game::MakeGameHooks()); }

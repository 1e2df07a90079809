// Fontconfig keeps its configuration for the life of the process and frees
// it in no exit handler; Qt's font database asks for it the first time text
// is laid out. The leak checker is told so here, for every test that draws
// text.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

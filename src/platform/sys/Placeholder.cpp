// Removed once the locale layer lands.
namespace sys {
void placeholder() {}
}

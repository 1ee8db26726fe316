// The floor of the app's start: a program that loads the same libraries as the app (linked with
// --no-as-needed) and does nothing but say it has started, as the app says when its first screen stands.

#include <cstdio>

int main()
{
    std::fputs("first screen: none (link-only floor)\n", stderr);
    return 0;
}

// penlark: the message editor a BBS starts as a door.
int main() { return 1; }

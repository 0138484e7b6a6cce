/* The smallest Windows program: no C runtime, an entry point that returns. */
void start(void)
{
}

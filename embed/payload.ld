/* payload.ld - places the installer's archive after everything else.
 *
 * Added to the linker's default script (INSERT), not replacing it. The
 * archive's section follows _end, the end of all other data: however large
 * the archive, code in the small code model still reaches every symbol it
 * uses with a 32-bit displacement, _end included, which the C library's
 * start-up code addresses that way. The section starts a read-only segment
 * of its own, on a page boundary.
 */
SECTIONS
{
  .zuv_payload ALIGN(_end, CONSTANT (MAXPAGESIZE)) :
  {
    KEEP (*(.zuv_payload))
  }
}
INSERT AFTER .comment;

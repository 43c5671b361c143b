/* payload.ld - reserves the installer's archive segment after everything else.
 *
 * Added to the linker's default script (INSERT), not replacing it, when the
 * runtime is linked. The section .zuv_payload (one byte in the runtime, the
 * archive in an installer: the installer writer points section and segment
 * at the archive it appends) follows _end, the end of all other data:
 * however large the archive, code in the small code model still reaches
 * every symbol it uses with a 32-bit displacement, _end included, which the
 * C library's start-up code addresses that way, and the archive's addresses
 * lie above everything else in the program. The section starts a read-only
 * segment of its own, on a page boundary.
 */
SECTIONS
{
  .zuv_payload ALIGN(_end, CONSTANT (MAXPAGESIZE)) :
  {
    KEEP (*(.zuv_payload))
  }
}
INSERT AFTER .comment;

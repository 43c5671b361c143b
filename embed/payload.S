/* payload.S - links the installation archive and its SHA-256 digest into the
 * installer as ordinary program data.
 *
 * The build assembles this file once per installer with four string macros:
 *   ZUV_PAYLOAD_ARCHIVE  path of the gzip-compressed tar archive
 *   ZUV_PAYLOAD_DIGEST   path of the archive's SHA-256 digest, 32 raw bytes
 *   ZUV_PAYLOAD_UNPACKED_SIZE  path of the space the unpacked archive takes in
 *                        bytes, 8 raw bytes, least significant first
 *   ZUV_PAYLOAD_LAYOUT   path of the layout file of make_archive.py, which
 *                        defines ZUV_PAYLOAD_CATALOGUE_BYTES and
 *                        ZUV_PAYLOAD_CATALOGUE_PATH
 * .incbin copies the files' bytes verbatim, so assembling takes time linear in
 * the archive size and the object holds no generated source text.
 *
 * The archive sits in the read-only section .zuv_payload, which payload.ld
 * places in a segment of its own after all other data and the bss (after
 * _end): however large the archive, no code has to reach across it to other
 * data. Read-only, its pages are never charged against the system's commit
 * limit, so an archive larger than memory and swap still starts. It starts
 * on a page boundary and is padded to the next one, so no page that holds
 * archive bytes holds anything else: the installer may discard pages it has
 * already fed to a tool. Code finds it through the 64-bit words of
 * zuv_payload_location (address, length, length of the catalogue member),
 * never through a 32-bit displacement to the archive's end. The digest, the
 * unpacked size and the catalogue member's path are read-only data.
 *
 * C++ view (linkage "C"):
 *   const unsigned char zuv_payload_begin[];     (symbol only: see below)
 *   const std::uint64_t zuv_payload_location[3]; begin, size, catalogue size
 *   const unsigned char zuv_payload_sha256[32];
 *   const unsigned long long zuv_payload_unpacked_size;
 *   const char zuv_payload_catalogue_path[];     "" when there are none
 * zuv_payload_end and zuv_payload_catalogues_end mark the archive's end and
 * the end of its leading catalogue member (equal to zuv_payload_begin when
 * the archive has none), for tools that read the symbol table.
 *
 * Assemble without debug information (-g0): the object then holds neither
 * the source nor the archive path, and equal archives give equal objects.
 */

#if !defined(ZUV_PAYLOAD_ARCHIVE) || !defined(ZUV_PAYLOAD_DIGEST) || \
    !defined(ZUV_PAYLOAD_UNPACKED_SIZE) || !defined(ZUV_PAYLOAD_LAYOUT)
#error "define ZUV_PAYLOAD_ARCHIVE, ZUV_PAYLOAD_DIGEST, ZUV_PAYLOAD_UNPACKED_SIZE and ZUV_PAYLOAD_LAYOUT as quoted file paths"
#endif
#include ZUV_PAYLOAD_LAYOUT
#if !defined(ZUV_PAYLOAD_CATALOGUE_BYTES) || !defined(ZUV_PAYLOAD_CATALOGUE_PATH)
#error "the layout file does not define ZUV_PAYLOAD_CATALOGUE_BYTES and ZUV_PAYLOAD_CATALOGUE_PATH"
#endif

	.section .zuv_payload, "a", @progbits
	.balign 4096
	.globl	zuv_payload_begin
	.type	zuv_payload_begin, @object
zuv_payload_begin:
	.incbin	ZUV_PAYLOAD_ARCHIVE
	.globl	zuv_payload_end
	.type	zuv_payload_end, @object
zuv_payload_end:
	.size	zuv_payload_begin, zuv_payload_end - zuv_payload_begin
	.if	zuv_payload_end - zuv_payload_begin == 0
	.error	"the payload archive is empty"
	.endif
	.if	ZUV_PAYLOAD_CATALOGUE_BYTES > zuv_payload_end - zuv_payload_begin
	.error	"the catalogue member is longer than the archive"
	.endif
	.globl	zuv_payload_catalogues_end
	.type	zuv_payload_catalogues_end, @object
	.set	zuv_payload_catalogues_end, zuv_payload_begin + ZUV_PAYLOAD_CATALOGUE_BYTES
	.balign 4096

	/* Absolute 64-bit words, resolved by the linker (or at start for a
	 * position-independent program, hence relocation read-only data). */
	.section .data.rel.ro, "aw"
	.balign 8
	.globl	zuv_payload_location
	.type	zuv_payload_location, @object
zuv_payload_location:
	.quad	zuv_payload_begin
	.quad	zuv_payload_end - zuv_payload_begin
	.quad	ZUV_PAYLOAD_CATALOGUE_BYTES
	.size	zuv_payload_location, 24

	.section .rodata
	.balign 16
	.globl	zuv_payload_sha256
	.type	zuv_payload_sha256, @object
zuv_payload_sha256:
	.incbin	ZUV_PAYLOAD_DIGEST
	.if	. - zuv_payload_sha256 - 32
	.error	"the payload digest must be exactly 32 bytes"
	.endif
	.size	zuv_payload_sha256, 32

	.balign 8
	.globl	zuv_payload_unpacked_size
	.type	zuv_payload_unpacked_size, @object
zuv_payload_unpacked_size:
	.incbin	ZUV_PAYLOAD_UNPACKED_SIZE
	.if	. - zuv_payload_unpacked_size - 8
	.error	"the unpacked size must be exactly 8 bytes"
	.endif
	.size	zuv_payload_unpacked_size, 8

	.globl	zuv_payload_catalogue_path
	.type	zuv_payload_catalogue_path, @object
zuv_payload_catalogue_path:
	.byte	ZUV_PAYLOAD_CATALOGUE_PATH
	.size	zuv_payload_catalogue_path, . - zuv_payload_catalogue_path

	/* No executable stack. */
	.section .note.GNU-stack, "", @progbits

/* payload.S - links the installation archive and its SHA-256 digest into the
 * installer as ordinary program data.
 *
 * The build assembles this file once per installer with three string macros:
 *   ZUV_PAYLOAD_ARCHIVE  path of the gzip-compressed tar archive
 *   ZUV_PAYLOAD_DIGEST   path of the archive's SHA-256 digest, 32 raw bytes
 *   ZUV_PAYLOAD_UNPACKED_SIZE  path of the space the unpacked archive takes in
 *                        bytes, 8 raw bytes, least significant first
 *   ZUV_PAYLOAD_LAYOUT   path of the layout file of make-archive.sh, which
 *                        defines ZUV_PAYLOAD_CATALOGUE_BYTES
 * .incbin copies the files' bytes verbatim, so assembling takes time linear in
 * the archive size and the object holds no generated source text.
 *
 * The archive sits in the writable initialised data, starting on a page
 * boundary and padded to the next one, so no page that holds archive bytes
 * holds anything else: the installer may discard pages it has already fed to
 * a tool without touching other data. The digest and the unpacked size are
 * read-only data.
 *
 * C++ view (linkage "C"):
 *   const unsigned char zuv_payload_begin[], zuv_payload_end[];
 *   const unsigned char zuv_payload_catalogues_end[];
 *   const unsigned char zuv_payload_sha256[32];
 *   const unsigned long long zuv_payload_unpacked_size;
 * The archive is the bytes from zuv_payload_begin up to zuv_payload_end; the
 * leading gzip member with the catalogues ends at zuv_payload_catalogues_end
 * (equal to zuv_payload_begin when the archive has none).
 *
 * Assemble without debug information (-g0): the object then holds neither
 * the source nor the archive path, and equal archives give equal objects.
 */

#if !defined(ZUV_PAYLOAD_ARCHIVE) || !defined(ZUV_PAYLOAD_DIGEST) || \
    !defined(ZUV_PAYLOAD_UNPACKED_SIZE) || !defined(ZUV_PAYLOAD_LAYOUT)
#error "define ZUV_PAYLOAD_ARCHIVE, ZUV_PAYLOAD_DIGEST, ZUV_PAYLOAD_UNPACKED_SIZE and ZUV_PAYLOAD_LAYOUT as quoted file paths"
#endif
#include ZUV_PAYLOAD_LAYOUT
#ifndef ZUV_PAYLOAD_CATALOGUE_BYTES
#error "the layout file does not define ZUV_PAYLOAD_CATALOGUE_BYTES"
#endif

	.data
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

	/* No executable stack. */
	.section .note.GNU-stack, "", @progbits

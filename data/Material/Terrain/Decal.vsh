vs_2_0
// A terrain decal's 20-byte vertex: x, y (world units from the terrain's middle), height x 256 and alpha (0 to 255)
// as int16; the decal's texture coordinates u, v (4096 a texture width) and the atlas coordinates as int16; the
// normal as bytes n = byte / 127.5 - 1. Placed by transform 0 (registers 41 to 44) and projected by
// worldToProjection (registers 0 to 3), a position being a row vector. Register 18 holds the sun's direction.
// Out: t0 the texture coordinates, d0.x the sun's share on the slope, d0.w the decal's alpha.
def c240, 1, 1, 0.00390625, 0
def c241, 0.000244140625, 0.000244140625, 0.00392156862745098, 0
def c242, 0.00784313725490196, -1, 0, 1
dcl_position v0
dcl_texcoord0 v1
dcl_normal v2
mul r0.xyz, v0, c240
mov r0.w, c242.w
mul r1, r0.x, c41
mad r1, r0.y, c42, r1
mad r1, r0.z, c43, r1
add r1, r1, c44
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
mad oPos, r1.w, c3, r2
mul oT0.xy, v1, c241.xy
mad r3.xyz, v2, c242.x, c242.y
dp3 r4.x, r3, -c18
max r4.x, r4.x, c242.z
mov r4.yz, c242.z
mul r4.w, v0.w, c241.z
mov oD0, r4

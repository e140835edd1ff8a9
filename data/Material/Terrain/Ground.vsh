vs_2_0
// The ground's 16-byte vertex: x, y (world units from the terrain's middle), height x 256 and alpha as int16;
// colour map coordinates u, v as int16 (16384 spans the terrain); the normal as bytes n = byte / 127.5 - 1.
// Placed by transform 0 (registers 41 to 44) and projected by worldToProjection (registers 0 to 3), a position being
// a row vector. Register 18 holds the sun's direction (the way its light travels).
// Out: t0 the colour map coordinates, t1 the ground textures' coordinates (one repeat every 8 units), d0.x the sun's
// share on the slope, d0.y how far the vertex lies under the river line (0 at -0.25, 1 at -0.75 and below).
def c240, 1, 1, 0.00390625, 0
def c241, 0.00006103515625, 0.00006103515625, 0.125, 0.125
def c242, 0.00784313725490196, -1, 0, 1
def c243, -2, -0.5, 0, 0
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
mul oT1.xy, r1, c241.zw
mad r3.xyz, v2, c242.x, c242.y
dp3 r4.x, r3, -c18
max r4.x, r4.x, c242.z
mad r4.y, r0.z, c243.x, c243.y
mov r4.zw, c242.zw
mov oD0, r4

vs_2_0
// A status icon's 32-byte vertex: the position in the icons' frame (three floats), placed by transform 0 (registers
// 41 to 44) and projected by worldToProjection (registers 0 to 3); the colour tinted by the instance colour
// (register 14, the opacity in its alpha); the texture coordinates.
// Out: t0 the texture coordinates, d0 the tinted colour.
def c240, 1, 0, 0, 0
dcl_position v0
dcl_color v1
dcl_texcoord0 v2
mul r0, v0.x, c41
mad r0, v0.y, c42, r0
mad r0, v0.z, c43, r0
add r0, r0, c44
mov r0.w, c240.x
mul r1, r0.x, c0
mad r1, r0.y, c1, r1
mad r1, r0.z, c2, r1
add oPos, r1, c3
mul oD0, v1, c14
mov oT0.xy, v2

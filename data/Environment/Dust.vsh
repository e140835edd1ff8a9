vs_2_0
// A dust particle's 52-byte vertex (the engine's particle vertex): the position (three floats) in the funnel's own
// frame, the copy's number (a float; the funnel's transform is transform n, registers 41 + 4n to 44 + 4n, the
// instance's opacity in the w of its last row), the colour and alpha (four floats), the texture coordinates (two
// floats) and the corner scaled by the particle's size (two floats). The corner is laid out across the view: along
// the camera's right and up axes, the columns of worldToCamera (registers 4 to 6). Projected by worldToProjection
// (registers 0 to 3).
// Out: t0 the texture coordinates, d0 the colour with the alpha times the opacity.
def c240, 4, 1, 0, 0
dcl_position v0
dcl_texcoord2 v1
dcl_color v2
dcl_texcoord0 v3
dcl_texcoord1 v4
mul r0.x, v1.x, c240.x
mova a0.x, r0.x
mul r1, v0.x, c41[a0.x]
mad r1, v0.y, c42[a0.x], r1
mad r1, v0.z, c43[a0.x], r1
add r1, r1, c44[a0.x]
mov r2.x, c4.x
mov r2.y, c5.x
mov r2.z, c6.x
mov r3.x, c4.z
mov r3.y, c5.z
mov r3.z, c6.z
mad r1.xyz, r2, v4.x, r1
mad r1.xyz, r3, v4.y, r1
mov r1.w, c240.y
mul r4, r1.x, c0
mad r4, r1.y, c1, r4
mad r4, r1.z, c2, r4
add oPos, r4, c3
mov r6, c44[a0.x]
mul r7.w, v2.w, r6.w
mov r7.xyz, v2
mov oD0, r7
mov oT0.xy, v3

vs_2_0
// The sprite vertex: a screen position moved by transform 0 (the transform block starts at register 41, after the
// global, instance and light blocks), then projected by the camera's worldToProjection (registers 0 to 3). Rows of
// both matrices are in consecutive registers: a position is a row vector.
dcl_position v0
dcl_color v1
dcl_texcoord0 v2
dcl_texcoord1 v3
mul r0, v0.x, c41
mad r0, v0.y, c42, r0
mad r0, v0.z, c43, r0
add r0, r0, c44
mul r1, r0.x, c0
mad r1, r0.y, c1, r1
mad r1, r0.z, c2, r1
mad oPos, r0.w, c3, r1
mov oD0, v1
mov oT0.xy, v2
mov oT1.xy, v3

vs_2_0
// The overlay vertex of the tools' marks: a world position (x, y, z as floats), the frame's texture coordinates and
// the mark's colour. Placed by transform 0 (registers 41 to 44) and projected by worldToProjection (registers 0 to 3),
// a position being a row vector.
def c240, 1, 0, 0, 0
dcl_position v0
dcl_texcoord0 v1
dcl_color v2
mov r0.xyz, v0
mov r0.w, c240.x
mul r1, r0.x, c41
mad r1, r0.y, c42, r1
mad r1, r0.z, c43, r1
add r1, r1, c44
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
mad oPos, r1.w, c3, r2
mov oT0.xy, v1
mov oD0, v2

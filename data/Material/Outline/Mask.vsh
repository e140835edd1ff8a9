vs_2_0
// An outline mask's 8-byte vertex: int16 x, y, z in units of the inverse scale's x (register 13), placed by
// transform 0 (registers 41 to 44; the rows' fourth values carry the scale and are not read) and projected by
// worldToProjection (registers 0 to 3).
def c240, 1, 0, 0, 0
dcl_position v0
mul r0.xyz, v0.xyz, c13.x
mul r1, r0.x, c41
mad r1, r0.y, c42, r1
mad r1, r0.z, c43, r1
add r1, r1, c44
mov r1.w, c240.x
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
add oPos, r2, c3

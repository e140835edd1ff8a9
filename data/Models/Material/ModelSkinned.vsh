vs_2_0
// A model's skinned vertex (32 bytes: int16 position in 1/512 units, normal bytes, colour, texture coordinates, four
// node indices, four weight bytes summing to 255, the mesh's node count). Skinning draws put one bone matrix per
// node from register 41 on, in the model's space, and transform 0 after them: the node count read from the vertex
// finds it. The skinned position is scaled by the instance's visual scale (the fourth column of transform 0), moved
// by transform 0 and projected by the camera's worldToProjection (registers 0 to 3); the colour is lit as Model.vsh
// lights it. Its own constants sit above every register the bones and the transform can take (41 to 236).
def c250, 0.001953125, 0.007843137, -1.0, 1.0
def c251, 0.37, -0.37, 0.85, 0.0
def c252, 0.55, 0.55, 0.58, 0.0
def c253, 0.55, 0.55, 0.5, 1.0
def c254, 4.0, 0.0, 0.0, 0.0
dcl_position v0
dcl_normal v1
dcl_color v2
dcl_blendindices v3
dcl_blendweight v4
dcl_blendindices1 v5
mul r0.xyz, v0, c250.x
mad r9.xyz, v1, c250.y, c250.z
mul r8, v3, c254.x
// Bone 0: position in r1, normal in r2.
mova a0.x, r8.x
mul r3.xyz, r0.x, c[a0.x + 41]
mad r3.xyz, r0.y, c[a0.x + 42], r3
mad r3.xyz, r0.z, c[a0.x + 43], r3
add r3.xyz, r3, c[a0.x + 44]
mul r1.xyz, r3, v4.x
mul r4.xyz, r9.x, c[a0.x + 41]
mad r4.xyz, r9.y, c[a0.x + 42], r4
mad r4.xyz, r9.z, c[a0.x + 43], r4
mul r2.xyz, r4, v4.x
// Bone 1.
mova a0.x, r8.y
mul r3.xyz, r0.x, c[a0.x + 41]
mad r3.xyz, r0.y, c[a0.x + 42], r3
mad r3.xyz, r0.z, c[a0.x + 43], r3
add r3.xyz, r3, c[a0.x + 44]
mad r1.xyz, r3, v4.y, r1
mul r4.xyz, r9.x, c[a0.x + 41]
mad r4.xyz, r9.y, c[a0.x + 42], r4
mad r4.xyz, r9.z, c[a0.x + 43], r4
mad r2.xyz, r4, v4.y, r2
// Bone 2.
mova a0.x, r8.z
mul r3.xyz, r0.x, c[a0.x + 41]
mad r3.xyz, r0.y, c[a0.x + 42], r3
mad r3.xyz, r0.z, c[a0.x + 43], r3
add r3.xyz, r3, c[a0.x + 44]
mad r1.xyz, r3, v4.z, r1
mul r4.xyz, r9.x, c[a0.x + 41]
mad r4.xyz, r9.y, c[a0.x + 42], r4
mad r4.xyz, r9.z, c[a0.x + 43], r4
mad r2.xyz, r4, v4.z, r2
// Bone 3.
mova a0.x, r8.w
mul r3.xyz, r0.x, c[a0.x + 41]
mad r3.xyz, r0.y, c[a0.x + 42], r3
mad r3.xyz, r0.z, c[a0.x + 43], r3
add r3.xyz, r3, c[a0.x + 44]
mad r1.xyz, r3, v4.w, r1
mul r4.xyz, r9.x, c[a0.x + 41]
mad r4.xyz, r9.y, c[a0.x + 42], r4
mad r4.xyz, r9.z, c[a0.x + 43], r4
mad r2.xyz, r4, v4.w, r2
// Transform 0 follows the bones.
mul r8.x, v5.x, c254.x
mova a0.x, r8.x
mov r7.x, c[a0.x + 41].w
mov r7.y, c[a0.x + 42].w
mov r7.z, c[a0.x + 43].w
mul r1.xyz, r1, r7
mul r3.xyz, r1.x, c[a0.x + 41]
mad r3.xyz, r1.y, c[a0.x + 42], r3
mad r3.xyz, r1.z, c[a0.x + 43], r3
add r3.xyz, r3, c[a0.x + 44]
mov r3.w, c250.w
mul r5, r3.x, c0
mad r5, r3.y, c1, r5
mad r5, r3.z, c2, r5
add oPos, r5, c3
mul r4.xyz, r2.x, c[a0.x + 41]
mad r4.xyz, r2.y, c[a0.x + 42], r4
mad r4.xyz, r2.z, c[a0.x + 43], r4
dp3 r5.x, r4, r4
rsq r5.x, r5.x
mul r4.xyz, r4, r5.x
dp3 r5.x, r4, c251
max r5.x, r5.x, c251.w
mad r6.xyz, r5.x, c253, c252
mov r6.w, c253.w
mul oD0, v2, r6

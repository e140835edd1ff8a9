<ExternalList>
  <!-- What a running game finds here by path: the disease list, the help topics, the professions, the save
       indicator's material, the sky's dome, the music list and the environment (weathers and months' light); and
       the animal kinds (the deer, its herd and population, the cow), loaded before the map generator links them. -->
  <Resource path="Game/Disease/Diseases.rsc"/>
  <Resource path="Game/Help/HelpTopics.rsc"/>
  <Resource path="Game/Profession/Profession.rsc"/>
  <Resource path="Material/UI/UIMaterialNoBlend.rsc"/>
  <Resource path="Models/Sky/SkyMesh.rsc"/>
  <Resource path="Game/MusicTracks.rsc"/>
  <Resource path="Environment/Environment.rsc"/>
  <Resource path="Game/Animals/Deer.rsc"/>
  <Resource path="Game/Animals/DeerHerd.rsc"/>
  <Resource path="Game/Animals/DeerPopulation.rsc"/>
  <Resource path="Game/Animals/Cow.rsc"/>
</ExternalList>

<ExternalList>
  <!-- The help topics of a game; none are made yet. -->
</ExternalList>
